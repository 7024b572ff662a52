#include "support/FakeDragWatcher.h"
