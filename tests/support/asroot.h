#pragma once
// For a test that needs root (chown to others, mknod, another user). As root
// it returns false and the test goes on. Run by a user, the test runs again
// alone through `sudo -n`, in the same environment, and that run's result is
// this one's; where sudo asks for a password (or is missing) the test is
// skipped with one line saying what was left out. It returns true then: the
// caller returns at once.
//
//   TEST(Suite, NeedsRoot) { if (rantestasroot()) return; ... }
bool rantestasroot();
