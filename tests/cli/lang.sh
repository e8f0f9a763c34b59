#!/bin/bash
# The language of rprofile-cli's messages: Russian by default (C, C.UTF-8, ru_RU, unset), English
# under an English locale, the first set of LC_ALL, LC_MESSAGES and LANG deciding.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

missing="$T/missing.dat"
ru="rprofile-cli info: Не удалось открыть файл \"$missing\": файл не найден"
en="rprofile-cli info: Could not open the file \"$missing\": file not found"
message() {  # message VAR=VALUE... : the error of info on a missing file under that environment
    env -u LC_ALL -u LC_MESSAGES -u LANG "$@" "$CLI" info "$missing" 2>&1 && echo "exit 0"
}
check "no locale" "$ru" "$(message)"
check "C.UTF-8" "$ru" "$(message LANG=C.UTF-8)"
check "ru_RU" "$ru" "$(message LANG=ru_RU.UTF-8)"
check "en_US" "$en" "$(message LANG=en_US.UTF-8)"
check "LC_ALL over LANG" "$ru" "$(message LC_ALL=C.UTF-8 LANG=en_US.UTF-8)"
check "LC_MESSAGES over LANG" "$en" "$(message LC_MESSAGES=en_GB.UTF-8 LANG=ru_RU.UTF-8)"
exit $fail
