// Direct entry points of the shader built-ins for compiled code; a count
// includes the uniform handle in values[0].
#pragma once

struct RValue;

void ZubKez_shader_set(int index);
void ZubKez_shader_reset();
// The requested shader's index, or -1.
int ZubKez_shader_current();
void ZubKez_shader_set_uniform_i(int count, const RValue* values);
void ZubKez_shader_set_uniform_f(int count, const RValue* values);
