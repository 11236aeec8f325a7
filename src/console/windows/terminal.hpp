// console/windows/terminal.hpp: what the Windows console's side offers
// beyond console/terminal.hpp, for its tests.
#pragma once

namespace console {

// Test builds only.
#ifdef TRAINER_TESTING
// Makes the console's code pages refuse 932 from now on (false: take it
// again), as a console that cannot show CP932 itself would.
void RefuseCodePage932(bool refuse);
#endif

}  // namespace console
