// The high-score table: ten names and scores, best first, kept in the save
// area as "hiscore.dat". Ranks are 1 to 10.
#pragma once

#include <optional>
#include <string>

struct ZubHiScore {
    std::optional<std::string> name;  // none reads as an empty name
    int score = 0;
};

constexpr int HIGHSCORE_COUNT = 10;

extern ZubHiScore g_hiScores[HIGHSCORE_COUNT];
// Set by an insertion; cleared by loading and by a successful write.
extern bool g_HighScore_Changed;
// The 0-based position of the last inserted entry.
extern int newind;
extern const char* const HighScore_Nobody;
extern const char* const g_pHiScoreFilename;
extern bool g_HighScoreSystemInitialised;

void INITIALIZE_Score();
// Reads "hiscore.dat"; a missing, foreign or short file changes nothing.
void HighScore_InitLoad();
// Every rank: "<nobody>", score 0.
void HighScore_Clear();
// Inserts above the first strictly lower score; nothing when none is lower.
void HighScore_Add(const char* name, int score);
int HighScore_Value(int rank);
void HighScore_Name(std::string& out, int rank);
void GetAll(int rank, std::string& name, int& score);
void GetName(std::string& out, int rank);
int GetScore(int rank);
// A null name counts as empty.
void SetAll(int rank, const char* name, int score);
void HighScore_Show(int number);
// The bytes of "hiscore.dat" for the current table.
std::string HighScore_Serialise();
// Writes "hiscore.dat" when the table changed. A failed write keeps the
// changed flag, says so on the debug console and answers false.
bool FINALIZE_Score();
