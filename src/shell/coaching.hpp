// shell/coaching.hpp: the session's focus and lesson, planned from one
// reading of the key file beside the log.
//
// The key file is read at start-up, after each practice that added to it,
// when the log's name changes and when the model does (M, R), so that the
// focus and the lesson follow the learner, the lesson in the order of the
// learner's own sample; after the first, each reading takes only what was
// added (records/key_reading).  Nothing is read without --focus or
// --learn.
#pragma once

#include "shell/session.hpp"

namespace shell {

// Reads what the key file beside s's log added, then plans s's lesson for
// its model, and its focus inside the lesson's letters while there is a
// lesson.
void FollowKeyFile(Session& s);

}  // namespace shell
