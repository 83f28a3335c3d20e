#pragma once

#include "utils/retry_policy.h"
