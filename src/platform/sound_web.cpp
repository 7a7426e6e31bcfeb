// Sound in a page: OpenAL runs over Web Audio, which prints nothing while
// the device opens, so there is nothing to quiet.
#include "platform/platform.h"

void plat_QuietSoundProbe(bool) {}
