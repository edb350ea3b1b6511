// The table browse's logic, apart from its widgets, in one include: the state a browse keeps and
// what is read off it (BrowseState), the load (BrowseLoad), a change followed in place
// (BrowseFollow), the sort (BrowseSort), the filter and the search (BrowseSearch), and what the
// browse does with its record form's answer (BrowseForm). The window itself (ui/Rot_Grid) reads
// the state and calls these; nothing here knows a widget. A file that needs only one concern
// includes that concern's header.
#pragma once

#include "logic/BrowseFollow.h"
#include "logic/BrowseForm.h"
#include "logic/BrowseLoad.h"
#include "logic/BrowseSearch.h"
#include "logic/BrowseSort.h"
#include "logic/BrowseState.h"
