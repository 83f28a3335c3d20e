"""The acceptance suite's harness: the installed client driven over the accessibility bus."""

from .case import ClientCase  # noqa: F401
from .screen import PATIENCE_S, BUTTON_ROLES, FIELD_ROLES, NotFound, Screen, eventually  # noqa: F401
from .session import Session  # noqa: F401
