#include "platform/platform.h"
#include "platform/pending_api.inc"
