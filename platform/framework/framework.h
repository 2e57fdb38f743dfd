// Everything the framework family's window-independent base offers, for
// code that uses several parts of it.
#pragma once

#include "platform/framework/collections/array.h"
#include "platform/framework/windows/cmdtarget.h"
#include "platform/framework/windows/cmdui.h"
#include "platform/framework/collections/cstring.h"
#include "platform/framework/collections/exception.h"
#include "platform/framework/collections/list.h"
#include "platform/framework/collections/map.h"
#include "platform/framework/windows/msgmap.h"
#include "platform/framework/collections/object.h"
#include "platform/framework/collections/position.h"
