// Built-ins over texture groups and the texture loader's settings.
#pragma once

// Registers the texture-group built-ins.
void InitTextureGroupFunctions();
