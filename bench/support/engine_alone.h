#pragma once

#include <QProcess>

#include "engine/engine_copy.h"

// The engine run straight from here, with its output read whole as a plain caller would; the
// time from its start to its end in milliseconds.
double engine_alone_ms(const EngineLaunch& launch,
                       QProcess::ProcessChannelMode channels = QProcess::SeparateChannels);
