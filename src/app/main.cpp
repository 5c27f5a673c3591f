/*
 * Passes the command line to dudovevo_main and returns its status.
 */
#include "app/dudovevo_main.hpp"

int main(int argc, char** argv) { return dudovevo::dudovevo_main(argc, argv); }
