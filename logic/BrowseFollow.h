// Following a record operation of the browse's forms in the loaded list, without reading the
// table again: the row changed or deleted taken out, the row inserted or changed put at its place
// in the order, as a reload would give the list.
#pragma once

#include "logic/BrowseState.h"

#include <cstddef>
#include <optional>

namespace reg {

// Told of a change followed in place, so that a view over the rows can keep up with it.
struct ChangeWatcher {
    virtual ~ChangeWatcher() = default;
    virtual void aboutToChange(std::optional<std::size_t> erased, std::optional<std::size_t> inserted) = 0;
    virtual void changed() = 0;
};

// After a record operation of the list's forms, changes the list in place as a reload would give
// it, without reading the table again: the row of `oldKey` (the record changed or deleted) taken
// out, and the row of `newKey` (the record inserted or changed), when the list's condition takes
// it, put at its place in the order. False, with the list unchanged, when the list cannot follow
// in place (no one key column shown, no ordering column it can place a row by, a key not in the
// list): the caller then loads it again. `oldRow` is where the caller last saw the old key (from
// 0): looked at first, the list searched when the key is not there. `watcher`, when given, is told
// just before the change which row goes (from 0) and where the new one will be (counted after
// the other has gone), and again once done.
bool followChange(BrowseState& s, const std::optional<Value>& oldKey, const std::optional<Value>& newKey,
                  std::optional<std::size_t> oldRow = std::nullopt, ChangeWatcher* watcher = nullptr);

} // namespace reg
