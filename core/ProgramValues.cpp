// The deployment's settings: fictitious identity texts of the municipal administration that
// runs the programme. Change them here for another deployment. They are set in the program's
// language, once it is installed: they name the program and its makers on every window and page.
#include "core/ProgramValues.h"

#include "core/Kit.h"

namespace reg {

std::string _NAMESYSTEM_;
std::string _ENTERPRISE_;
std::string _SUBSIDIARY_;
std::string _SITE_;
std::string _AUTHOR_;
std::string _DEVELOPER_;
std::string _CURRENTUSER_;

void createProgramValues() {
    const auto shown = [](const char* text) { return kit().translate("Program", text); };
    _NAMESYSTEM_ = shown(REG_TR_NOOP("Program", "Register of Associates - version 1.0"));
    _ENTERPRISE_ = shown(REG_TR_NOOP("Program", "Valmora City Hall"));
    _SUBSIDIARY_ = shown(REG_TR_NOOP("Program", "SMAS - Municipal Social Assistance Department"));
    _SITE_ = "http://www.valmora.example.org";
    _AUTHOR_ = shown(REG_TR_NOOP("Program", "2026 - Valmora IT Team"));
    _DEVELOPER_ = shown(REG_TR_NOOP("Program", "Valmora Department of IT"));
    _CURRENTUSER_.clear();
}

} // namespace reg
