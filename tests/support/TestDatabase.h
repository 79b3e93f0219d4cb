#pragma once
// The test program's own database on the private cluster (scripts/pg.sh).
// It is created from the template on first use and dropped when the program
// ends, so two test programs never see each other's rows.

#include <QString>

namespace korvatest {

// libpq connection string of the test database as the application role,
// the role the module uses (not a superuser).
QString ConnInfo();
// The same database as the cluster's administrator, for fixtures that must
// set up what the application role may not.
QString AdminConnInfo();
QString DatabaseName();
// Runs SQL as the administrator on the test database; fails the test on error.
void AdminExec(const QString &sql);

} // namespace korvatest
