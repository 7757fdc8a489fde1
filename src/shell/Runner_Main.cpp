// Program entry of the runner.
#include "shell/Runner_Form.h"

int main(int argc, char** argv) { return RunnerMain(argc, argv); }
