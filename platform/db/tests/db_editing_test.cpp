#include "platform/db/Db.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>
