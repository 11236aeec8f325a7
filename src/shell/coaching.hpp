// shell/coaching.hpp: the session's focus and lesson, planned from one
// reading of the key file beside the log.
//
// The key file is read at start-up, after each practice that added to it
// and when the log's name changes, so that the focus and the lesson follow
// the learner; after the first, each reading takes only what was added
// (records/key_reading).  The lesson is planned again when the model
// changes (M, R), in the order of the learner's own sample.  Nothing is
// read without --focus or --learn.
#pragma once

#include "shell/session.hpp"

namespace shell {

// Reads what the key file beside s's log added, then plans s's focus and
// lesson from it.
void FollowKeyFile(Session& s);

// Plans s's lesson for s's model, which has changed, from the key file as
// far as it has grown.
void FollowModel(Session& s);

}  // namespace shell
