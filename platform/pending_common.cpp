// Keeps the shared part of the library non-empty while it is being written.
#include "platform/internal.h"
