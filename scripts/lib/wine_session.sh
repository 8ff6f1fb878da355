# Sourced by scripts that run the Windows stub: a virtual X display when none
# is set, and a fresh wine prefix of their own. Call start_wine_session DIR
# (with --persistent to keep one wineserver up for the whole session);
# everything is torn down by stop_wine_session (set as an EXIT trap).
#
# Wine needs an X display for windows and message boxes. Without a window
# manager, hiding a top-level window stalls for seconds unless wine is told
# not to leave its windows to one (X11 Driver, Managed=N).

wine_session_xvfb_pid=""

start_wine_session() {  # work dir [--persistent]: the prefix goes into DIR/prefix
  export WINEPREFIX=$1/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ -z "${DISPLAY:-}" ]; then
    local display=90
    while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
    Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    wine_session_xvfb_pid=$!
    export DISPLAY=":$display"
    local _
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
  fi
  # A server kept up between wine processes makes each later start fast;
  # it must come first, so that every process of the session uses it.
  if [ "${2:-}" = --persistent ]; then mkdir -p "$WINEPREFIX"; wineserver -p; fi
  wineboot -i >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
}

stop_wine_session() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$wine_session_xvfb_pid" ]; then kill "$wine_session_xvfb_pid" 2>/dev/null || true; fi
}

# A Unix path as wine sees it: Z: is the Unix root in every prefix.
winpath() { printf 'Z:%s' "${1//\//\\}"; }
