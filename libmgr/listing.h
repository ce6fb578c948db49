#pragma once
// Prints every member of the open library with its status and size.
void listmembers();
