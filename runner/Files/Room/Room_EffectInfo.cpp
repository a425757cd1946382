#include "Files/Room/Room_EffectInfo.h"

#include <json-c/json.h>

#include <algorithm>
#include <cstring>

#include "Files/Code/Code_Error.h"
#include "Platform/Console.h"

namespace {

json_object* Member(json_object* object, const char* key)
{
    json_object* value = nullptr;
    return json_object_object_get_ex(object, key, &value) ? value : nullptr;
}

std::string Text(json_object* object, const char* key)
{
    json_object* value = Member(object, key);
    return value != nullptr && json_object_is_type(value, json_type_string) ? json_object_get_string(value) : "";
}

int Int(json_object* object, const char* key, int fallback)
{
    json_object* value = Member(object, key);
    return value != nullptr ? json_object_get_int(value) : fallback;
}

int ParamType(const std::string& type)
{
    if (type == "float") return EFFECT_PARAM_FLOAT;
    if (type == "int") return EFFECT_PARAM_INT;
    if (type == "bool") return EFFECT_PARAM_BOOL;
    if (type == "sampler") return EFFECT_PARAM_SAMPLER;
    return EFFECT_PARAM_NONE;
}

// The value list of a key pair ("defaults" else "default", or the reverse):
// an array, or a single value when the parameter holds exactly one.
std::vector<json_object*> Values(json_object* object, const char* first, const char* second, bool single)
{
    json_object* a = Member(object, first);
    json_object* b = Member(object, second);
    std::vector<json_object*> out;
    json_object* array = a != nullptr && json_object_is_type(a, json_type_array)   ? a
                         : b != nullptr && json_object_is_type(b, json_type_array) ? b
                                                                                    : nullptr;
    if (array != nullptr) {
        for (size_t i = 0; i < json_object_array_length(array); ++i) out.push_back(json_object_array_get_idx(array, i));
    } else if (single) {
        json_object* value = b != nullptr ? b : a;
        if (value != nullptr) out.push_back(value);
    }
    return out;
}

// Element count numbers, the given ones first and the rest zero.
std::vector<double> Numbers(const std::vector<json_object*>& values, int count)
{
    std::vector<double> out(size_t(std::max(count, 0)), 0.0);
    for (size_t i = 0; i < out.size() && i < values.size(); ++i) out[i] = json_object_get_double(values[i]);
    return out;
}

EffectParameterInfo ReadParameter(json_object* object)
{
    EffectParameterInfo p;
    p.name = Text(object, "name");
    p.displayName = Text(object, "displayname");
    p.type = ParamType(Text(object, "type"));
    p.elements = Int(object, "elements", 0);
    p.arraySize = Int(object, "arraysize", 0);
    json_object* modulation = Member(object, "convertValueToTimeModulated");
    p.timeModulation = modulation != nullptr ? float(json_object_get_double(modulation)) : 0.0f;
    const int count = p.ElementCount();
    const bool single = p.elements == 1 && p.arraySize == 0;
    const std::vector<json_object*> defaults = Values(object, "defaults", "default", single);
    if (p.type == EFFECT_PARAM_SAMPLER) {
        p.samplerDefaults.assign(size_t(std::max(count, 0)), "");
        for (size_t i = 0; i < p.samplerDefaults.size() && i < defaults.size(); ++i)
            p.samplerDefaults[i] = json_object_get_string(defaults[i]);
        const std::string options = Text(object, "options");
        for (size_t start = 0; start <= options.size();) {
            const size_t end = std::min(options.find('|', start), options.size());
            const std::string word = options.substr(start, end - start);
            p.repeat = p.repeat || word == "repeat";
            p.filter = p.filter || word == "filter";
            start = end + 1;
        }
    } else {
        p.defaults = Numbers(defaults, count);
    }
    if (p.type == EFFECT_PARAM_FLOAT || p.type == EFFECT_PARAM_INT) {
        p.minimum = Numbers(Values(object, "min", "min", single), count);
        p.maximum = Numbers(Values(object, "max", "max", single), count);
    }
    return p;
}

}  // namespace

void EffectInfo::SetupFromJson(const char* text)
{
    json_tokener_error error = json_tokener_success;
    json_object* root = json_tokener_parse_verbose(text != nullptr ? text : "", &error);
    if (root == nullptr || error != json_tokener_success) {
        ZubErrorC("JSON parse error");
        return;
    }
    if (!json_object_is_type(root, json_type_object)) {
        json_object_put(root);
        return;
    }
    name = Text(root, "name");
    displayName = Text(root, "displayname");
    const std::string type = Text(root, "type");
    if (type == "filter") kind = EFFECT_KIND_FILTER;
    if (type == "effect") {
        kind = EFFECT_KIND_EFFECT;
        scriptName = Text(root, "scriptname");
    }
    if (kind != EFFECT_KIND_EFFECT) shaderName = name + "_shader";
    json_object* list = Member(root, "parameters");
    if (list != nullptr && json_object_is_type(list, json_type_array)) {
        parameters.reserve(json_object_array_length(list));
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            json_object* entry = json_object_array_get_idx(list, i);
            if (entry == nullptr || !json_object_is_type(entry, json_type_object)) {
                dbg_csol.Output("Malformed parameter in filter/effect %s\n", name.c_str());
                continue;
            }
            parameters.push_back(ReadParameter(entry));
        }
    }
    json_object_put(root);
}

void EffectInfo::SetupFromName(const char* effectName)
{
    name = displayName = effectName;
    if (name.rfind("effect_", 0) == 0 || name.rfind("_effect_", 0) == 0) {
        kind = EFFECT_KIND_EFFECT;
        scriptName = name;
    } else {
        kind = EFFECT_KIND_FILTER;
        shaderName = name + "_shader";
    }
}
