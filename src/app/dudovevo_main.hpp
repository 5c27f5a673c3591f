#pragma once

namespace dudovevo {

// The program entry: argument 1 is a mode option or the first column's symbol, argument 2 that column's
// price step ("0.01" when absent). Returns the process exit status.
int dudovevo_main(int argc, char** argv);

}  // namespace dudovevo
