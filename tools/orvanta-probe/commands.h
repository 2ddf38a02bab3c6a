#pragma once

// One function per subcommand; each gets the arguments after its own name and answers the exit code.
int runKeySpec(int argc, char** argv);
int runReplay(int argc, char** argv);
int runGeometry(int argc, char** argv);
