// The app's one clock, its one main queue, the inbox other threads post through, a small global
// queue and the observer centre for life-cycle notifications: every dispatch header in one.
#pragma once

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/LocalTime.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/dispatch/ObserverCenter.h"
#include "platform/dispatch/SystemClock.h"
