#!/bin/sh
# A stand-in for ffmpeg on a machine without a graphics chip: it passes
# everything to the real ffmpeg ($QUORVID_REAL_FFMPEG) except what
# $QUORVID_STANDIN asks it to play:
#   vaapi        every probe (a one-frame encode of testsrc2 into null) with
#                a VAAPI encoder passes; every real run with one fails as a
#                run whose device went away does
#   hang:ENCODER every probe of ENCODER hangs (it sleeps)
#   nohw         an ffmpeg built without any hardware encoder: none is listed
# A hanging probe's pid is appended to $QUORVID_HANG_PIDS when that is set.
# Each call's arguments are appended to $QUORVID_FFMPEG_LOG when that is set.
if [ -n "${QUORVID_FFMPEG_LOG:-}" ]; then
  printf '%s\n' "$*" >>"$QUORVID_FFMPEG_LOG"
fi
probe=no
case " $* " in *" testsrc2="*" -f null - "*) probe=yes ;; esac
case "${QUORVID_STANDIN:-}" in
  vaapi)
    case " $* " in
      *" h264_vaapi "* | *" hevc_vaapi "*)
        [ $probe = yes ] && exit 0
        echo "[AVHWDeviceContext @ 0x55d0c8a1f2c0] Failed to initialise VAAPI connection: -1 (unknown libva error)." >&2
        echo "Device creation failed: -5." >&2
        echo "Failed to set value '/dev/dri/renderD128' for option 'vaapi_device': Input/output error" >&2
        exit 1
        ;;
    esac
    ;;
  nohw)
    case " $* " in
      *" -encoders "*)
        "${QUORVID_REAL_FFMPEG:-/usr/bin/ffmpeg}" "$@" | grep -Ev '_(vaapi|nvenc|qsv|v4l2m2m|omx|amf|vulkan) '
        exit 0
        ;;
    esac
    ;;
  hang:*)
    encoder=${QUORVID_STANDIN#hang:}
    case " $* " in
      *" $encoder "*)
        if [ $probe = yes ]; then
          # The sleeper keeps this pid: a test can tell its own from another's.
          [ -n "${QUORVID_HANG_PIDS:-}" ] && echo $$ >>"$QUORVID_HANG_PIDS"
          exec sleep 60
        fi
        ;;
    esac
    ;;
esac
exec "${QUORVID_REAL_FFMPEG:-/usr/bin/ffmpeg}" "$@"
