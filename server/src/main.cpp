/*
 * Passes the arguments after the program name to runCommandLine and returns its code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "Admin.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return dlserver::runCommandLine(args, std::cout, std::cerr);
}
