// The program's shared headers plus the test framework's, for every test binary.
#pragma once

#include "kestrova_pch.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
