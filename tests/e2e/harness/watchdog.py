"""A case's time limit: when it runs over, the case fails with what it was doing, a screenshot and the
logs, and its processes are ended, instead of hanging in a call that never returns."""

import faulthandler
import os
import sys
import threading
import time

RAN_OVER = 1


class Watchdog:
    """Ends the case's process once limit_s has passed since start(), after on_expiry(message) has kept
    the evidence. A second, plain C-level timer ends the process even when the interpreter is stuck."""

    def __init__(self, what, limit_s, on_expiry):
        self.what = what
        self.limit_s = limit_s
        self.on_expiry = on_expiry
        self._cancelled = threading.Event()
        self._thread = threading.Thread(target=self._watch, name="watchdog", daemon=True)

    def start(self):
        self._started = time.monotonic()
        self._thread.start()
        # The evidence may itself hang (the display or the bus stuck): give it a minute, then just end.
        faulthandler.dump_traceback_later(self.limit_s + 60, exit=True, file=sys.stderr)
        return self

    def cancel(self):
        self._cancelled.set()
        faulthandler.cancel_dump_traceback_later()

    def _watch(self):
        if self._cancelled.wait(self.limit_s):
            return
        message = "%s ran over its time limit of %d s; where it was:" % (self.what, self.limit_s)
        print("\nFAIL: " + message, file=sys.stderr, flush=True)
        faulthandler.dump_traceback(file=sys.stderr, all_threads=True)
        try:
            self.on_expiry(message)
        except BaseException as error:  # the evidence is best effort; the ending is not
            print("while keeping the evidence: %r" % error, file=sys.stderr, flush=True)
        finally:
            sys.stderr.flush()
            sys.stdout.flush()
            os._exit(RAN_OVER)
