// Platform built-ins and constants.
#pragma once

// Registers the platform's constants.
void InitZarnFunctionConstants();
