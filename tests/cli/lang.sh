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
# The texts of a fit's JSON (stop_text) follow the language too; its keys and values do not.
awk 'BEGIN { for (i = 0; i <= 200; i++) { x = 42.3 + i * 0.01; t = (x - 43.3) / 0.15;
  printf "%.2f %.6f\n", x, 10 + 900 / (1 + t * t) } }' > "$T/peak.dat"
printf 'start\r\n 43.25 800 0.3' > "$T/one.tf4"
stop() {  # stop METHOD VAR=VALUE... : how a two-iteration fit ended, as its JSON says
    local m=$1
    shift
    env -u LC_ALL -u LC_MESSAGES -u LANG "$@" "$CLI" decompose --json --table "$T/one.tf4" \
        --shape lorentzian --method "$m" --iterations 2 "$T/peak.dat" |
        sed -n 's/.*"stop_text":"\([^"]*\)".*/\1/p'
}
check "LM stop, Russian" "достигнут предел итераций" "$(stop lm LANG=C.UTF-8)"
check "LM stop, English" "iteration limit reached" "$(stop lm LANG=en_US.UTF-8)"
check "Nelder-Mead stop, Russian" "достигнут предел вычислений" "$(stop nm LANG=C.UTF-8)"
check "Nelder-Mead stop, English" "evaluation limit reached" "$(stop nm LANG=en_US.UTF-8)"
exit $fail
