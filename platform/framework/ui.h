// Everything the framework's window classes offer: windows and their
// message maps, drawing objects and device contexts, menus, the
// application, documents, views, templates, frames and MDI, dialogs with
// data exchange, property sheets and the file dialog, the OLE server
// stand-ins, with the standard ids.
#pragma once

#include "platform/framework/docview/app.h"
#include "platform/framework/collections/archive.h"
#include "platform/framework/windows/dc.h"
#include "platform/framework/dialogs/ddx.h"
#include "platform/framework/dialogs/dialog.h"
#include "platform/framework/docview/doctemplate.h"
#include "platform/framework/dialogs/filedialog.h"
#include "platform/framework/docview/document.h"
#include "platform/framework/framework.h"
#include "platform/framework/docview/framewnd.h"
#include "platform/framework/windows/gdiobj.h"
#include "platform/framework/collections/geometry.h"
#include "platform/framework/windows/ids.h"
#include "platform/framework/docview/mdi.h"
#include "platform/framework/windows/menu.h"
#include "platform/framework/ole/ole.h"
#include "platform/framework/dialogs/propsheet.h"
#include "platform/framework/docview/view.h"
#include "platform/framework/windows/wnd.h"
#include "platform/framework/windows/wndmsg.h"
