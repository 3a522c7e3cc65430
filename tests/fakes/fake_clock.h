#pragma once
// A clock set by the test (being written).
