// EXPECT_RAISES(error_number, statement): the statement raises a Failure with
// that error number (an ErrorNumber value).
#pragma once

#include <gtest/gtest.h>

#include "common/error.h"

// Runs the statement inside a try block, so the line after it is reached only when nothing was
// raised, and reports that as a failure. Both reports are non-fatal and let the test go on. An
// exception that is not a Failure passes out of the macro. The do-while makes it one statement,
// usable in an unbraced if.
#define EXPECT_RAISES(expected_number, statement)                                     \
  do {                                                                                \
    try {                                                                             \
      statement;                                                                      \
      ADD_FAILURE() << "expected error " << ::bbs::AsInt(expected_number)             \
                    << ", nothing raised by " #statement;                             \
    } catch (const ::bbs::Failure& raised_failure) {                                  \
      EXPECT_EQ(::bbs::AsInt(expected_number), ::bbs::AsInt(raised_failure.number())) \
          << #statement;                                                              \
    }                                                                                 \
  } while (false)
