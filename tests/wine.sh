#!/usr/bin/env bash
# wine.sh start|stop: keeps one Wine server up for the whole test run, so
# that each start of a Windows program costs milliseconds, not seconds.
# WINEPREFIX names the test run's own prefix; "stop" ends the server only
# if "start" started it.
set -u
: "${WINEPREFIX:?WINEPREFIX must name the prefix}"
marker=$WINEPREFIX/.server-started-by-tests

case ${1-} in
  start)
    mkdir -p -- "$WINEPREFIX" || exit 1
    log=$WINEPREFIX/start.log
    # The server and the services that wineboot leaves running must not
    # hold on to the test runner's output, or it waits for them to end.
    if timeout 30 wineserver -p </dev/null >"$log" 2>&1; then
      touch -- "$marker"
    fi
    # A new prefix is filled in here, once; later runs find it ready.
    if ! timeout 300 wineboot -i </dev/null >>"$log" 2>&1; then
      echo "wine.sh: wineboot failed or timed out; see $log" >&2
      exit 1
    fi
    ;;
  stop)
    if [[ -e $marker ]]; then
      rm -f -- "$marker"
      timeout 30 wineserver -k
    fi
    exit 0
    ;;
  *) echo "usage: wine.sh start|stop" >&2; exit 2 ;;
esac
