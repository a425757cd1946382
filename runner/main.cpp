// The runner: starts the engine with a game data file.
#include <cstdio>

int main(int, char**) {
    printf("runner: the engine of Molvane.\n"
           "usage: runner [-game <file.ios>] [-debug] [-output <file>] [-debugoutput <file>]\n"
           "              [-noaudio] [-headless] [-jsonErrors] [-profiledump] [-sleepmargin <ms>]\n"
           "The game data loader is not built yet: nothing to run.\n");
    return 0;
}
