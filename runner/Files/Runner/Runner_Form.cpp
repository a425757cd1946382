#include "Files/Runner/Runner_Form.h"

int g_wadVersion = 0;
uint64_t g_FunctionClassifications = 0;
bool g_fCompiledToVM = false;
bool g_fZubC = true;
