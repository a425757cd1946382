// Effect definitions: an effect's name, kind (shader filter or script
// effect), the shader or constructor script it uses, and its typed
// parameters with their defaults.
#pragma once

#include <string>
#include <vector>

enum eEffectKind { EFFECT_KIND_NONE = 0, EFFECT_KIND_FILTER = 1, EFFECT_KIND_EFFECT = 2 };
enum eEffectParamType {
    EFFECT_PARAM_NONE = 0,
    EFFECT_PARAM_FLOAT = 1,
    EFFECT_PARAM_INT = 2,
    EFFECT_PARAM_BOOL = 3,
    EFFECT_PARAM_SAMPLER = 4,
};

struct EffectParameterInfo {
    std::string name;
    std::string displayName;
    float timeModulation = 0.0f;
    int type = EFFECT_PARAM_NONE;
    int elements = 0;
    int arraySize = 0;
    // Element count values each: numbers, or sprite names for samplers.
    std::vector<double> defaults;
    std::vector<std::string> samplerDefaults;
    std::vector<double> minimum;
    std::vector<double> maximum;
    bool repeat = false;
    bool filter = false;

    int ElementCount() const { return elements * (arraySize > 0 ? arraySize : 1); }
};

struct EffectInfo {
    std::string name;
    std::string displayName;
    std::string shaderName;
    std::string scriptName;
    int kind = EFFECT_KIND_NONE;
    std::vector<EffectParameterInfo> parameters;

    // Reads a definition from its JSON text; malformed text is the script
    // error "JSON parse error" and leaves the definition as it was.
    void SetupFromJson(const char* text);
    // A definition made from a name alone: "effect_" and "_effect_" names
    // are script effects of that script, any other name a filter.
    void SetupFromName(const char* effectName);
};
