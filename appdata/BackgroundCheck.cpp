// The register's full check on a thread of its own.
#include "appdata/BackgroundCheck.h"

#include "appdata/MyDatabase.h"
#include "core/Kit.h"
#include "sql/Connection.h"

namespace reg {

// Checks the register file on a separate thread and passes the verdict on in two ways: damage sets
// the shared atomic mark at once, then the full result is stored under the mutex. registerDamaged
// looks only at the open connection's mark, so it needs no BackgroundCheck object.
BackgroundCheck::BackgroundCheck(fs::path file, std::shared_ptr<std::atomic<bool>> mark)
    : thread_([this, file = std::move(file), mark = std::move(mark)] {
          // checkRegisterIntegrity touches nothing of the dictionary: only its own connection.
          FileCheck check = checkRegisterIntegrity(file);
          if (!check.ok() && mark)
              mark->store(true);
          // The thread may get here before the constructor returns; mutex_ and result_ exist by
          // then because they are declared before thread_.
          const std::lock_guard<std::mutex> lock(mutex_);
          result_ = std::move(check);
      }) {}

BackgroundCheck::~BackgroundCheck() {
    // The thread writes to this object's members, and destroying a std::thread still joinable
    // would end the program.
    if (thread_.joinable())
        thread_.join();
}

std::optional<FileCheck> BackgroundCheck::result() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return result_;
}

namespace {
std::function<void()> gOffer;
} // namespace

void setBackupOfferForDamage(std::function<void()> offer) {
    gOffer = std::move(offer);
}

void tellSaveRefusedForDamage() {
    const bool restore =
        msgChoose(REG_TR_NOOP("Messages", "The register is damaged, so this record was not saved: nothing was written "
                                          "to it. What you typed is still in the form.\n\nThe newest backup in good "
                                          "order can be put back as soon as you close the form; then enter the record "
                                          "again. Note down what you typed if you need it."),
                  REG_TR_NOOP("Messages", "Damaged Register"), REG_TR_NOOP("Messages", "Restore the backup"),
                  REG_TR_NOOP("Messages", "Not now"));
    // Calling an empty std::function throws, so without an offer set a Yes does nothing.
    if (restore && gOffer)
        gOffer();
}

bool registerDamaged() {
    DSQLite* d = MYDATABASE();
    // With no register open the answer is false, not an error.
    if (!d || !d->oDb_)
        return false;
    const std::shared_ptr<std::atomic<bool>> mark = d->oDb_->damageMark();
    return mark && mark->load();
}

} // namespace reg
