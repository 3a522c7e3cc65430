#pragma once
// In-memory file system for unit tests (being written).
