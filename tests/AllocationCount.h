#pragma once

// Linked into a test program, counts every allocation made through
// operator new, so that a test can see a per-frame path make none.

namespace ripple::test {

long allocationCount();

} // namespace ripple::test
