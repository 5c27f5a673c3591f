#include "support/temp_home.hpp"
