#pragma once

// One function per subcommand; each gets the arguments after its own name and answers the exit code.
int runKeySpec(int argc, char** argv);
int runReplay(int argc, char** argv);
int runCoordinator(int argc, char** argv);
int runGeometry(int argc, char** argv);
int runTheme(int argc, char** argv);
int runDoc(int argc, char** argv);
int runMigration(int argc, char** argv);
int runListen(int argc, char** argv);
int runLegends(int argc, char** argv);
int runPost(int argc, char** argv);
int runRender(int argc, char** argv);
int runSound(int argc, char** argv);
int runBook(int argc, char** argv);
int runCheatsheet(int argc, char** argv);
int runKeybindings(int argc, char** argv);
int runHarvest(int argc, char** argv);
int runStudio(int argc, char** argv);
int runStudioSession(int argc, char** argv);
int runStudioWidgets(int argc, char** argv);
int runUpdate(int argc, char** argv);
int runAutomation(int argc, char** argv);

// The document kinds of `doc KIND decode`, one function per owner; each reads standard input.
int runDocLayers(int argc, char** argv);
int runDocSheet(int argc, char** argv);
int runDocProfiles(int argc, char** argv);
int runDocSettings(const char* kind, int argc, char** argv);
