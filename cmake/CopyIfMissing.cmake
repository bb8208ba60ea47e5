# Copies FROM to TO unless TO exists: a file already there is kept as it is.
if(NOT EXISTS "${TO}")
  file(COPY_FILE "${FROM}" "${TO}")
endif()
