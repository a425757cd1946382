// Stand-in scripts of the code-table test: one the test file's real script
// replaces, one that stays.
#include "Files/Code/Kez.h"

KEZ_FILE_NAMES(struct Answer : ScriptFrame {
    using ScriptFrame::ScriptFrame;
    Value Run(int answer) { return answer; }
};);

KEZ_STANDIN_SCRIPT(scr_standin_replaced, Answer, 0, -1);
KEZ_STANDIN_SCRIPT(scr_standin_kept, Answer, 0, -2);
