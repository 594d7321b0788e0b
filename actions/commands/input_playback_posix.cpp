// Native stand-in: no input can be played outside Windows; the handlers fail with a log line.
#include "actions/commands/input_playback.h"

namespace quorv {

InputPlaybackSystem PlatformInputPlayback() {
    return {};
}

}  // namespace quorv
