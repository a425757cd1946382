// The text drawing built-ins: font and alignment, drawing and measuring.
#pragma once

// Registers them into the built-in table.
void InitTextFunctions();
