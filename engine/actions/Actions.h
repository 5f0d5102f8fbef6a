#pragma once

// Every action class of the engine in one include.
#include "engine/actions/Action.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Blink.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/FadeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RotateActions.h"
#include "engine/actions/ScaleActions.h"
#include "engine/actions/Sequence.h"
