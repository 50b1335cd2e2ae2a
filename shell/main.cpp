// Program entry: the command line is the arguments after the program name,
// joined by single blanks, as the game's start-up compares it with "-f".
#include <string>

#include "shell/shell.h"

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; i++) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return GameMain(commandLine.c_str());
}
