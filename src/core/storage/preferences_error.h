#pragma once
#include "core/errors/app_error.h"

namespace kestrova {

// The preferences store could not keep a value; reaches the caller.
class PreferencesError : public AppError {
public:
    using AppError::AppError;
};

}  // namespace kestrova
