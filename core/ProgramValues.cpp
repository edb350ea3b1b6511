// The deployment's settings: fictitious identity texts of the municipal administration that
// runs the programme. Change them here for another deployment.
#include "core/ProgramValues.h"

namespace reg {

std::string _NAMESYSTEM_;
std::string _ENTERPRISE_;
std::string _SUBSIDIARY_;
std::string _SITE_;
std::string _AUTHOR_;
std::string _DEVELOPER_;
std::string _CURRENTUSER_;

void createProgramValues() {
    _NAMESYSTEM_ = "Register of Associates - version 1.0";
    _ENTERPRISE_ = "Valmora City Hall";
    _SUBSIDIARY_ = "SMAS - Municipal Social Assistance Department";
    _SITE_ = "http://www.valmora.example.org";
    _AUTHOR_ = "2026 - Valmora IT Team";
    _DEVELOPER_ = "Valmora Department of IT";
    _CURRENTUSER_.clear();
}

} // namespace reg
