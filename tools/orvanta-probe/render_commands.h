#pragma once

// The pictures `orvanta-probe render WHAT` draws; each gets the arguments after WHAT.
int runRenderBoard(int argc, char** argv);
int runRenderPill(int argc, char** argv);
int runRenderSpotlight(int argc, char** argv);
int runRenderPage(int argc, char** argv);
// `orvanta-probe gates`: the legibility report of an image, or a report read back.
int runGates(int argc, char** argv);
