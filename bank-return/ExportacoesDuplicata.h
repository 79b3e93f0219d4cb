#pragma once
// The duplicata print exports: each reads the host's invoice screen handed
// to it and prints the duplicatas of the invoices or titles the screen chose.

// Registers the two duplicata routines under their names.
void RegistraRotinasDuplicata();
