// Program entry: the command line is the arguments after the program name,
// joined by single blanks, as the game's start-up compares it with "-f".
#include "shell/shell.h"

// A longer command line is cut to fit. That cannot turn anything into "-f":
// whatever is cut keeps at least the buffer's length, far more than two bytes.
static char commandLine[1024];

int main(int argc, char** argv) {
    int used = 0;
    const int room = (int)sizeof commandLine - 1;
    for (int i = 1; i < argc && used < room; i++) {
        if (i > 1) commandLine[used++] = ' ';
        for (const char* c = argv[i]; *c != '\0' && used < room; c++) commandLine[used++] = *c;
    }
    commandLine[used] = '\0';
    return GameMain(commandLine);
}
