# The private sshd, shared by the collection tests and the refresh benchmark.
include_guard(GLOBAL)
add_library(norvanta_sshd_fixture STATIC
    ${CMAKE_CURRENT_LIST_DIR}/SshdFixture.cpp ${CMAKE_CURRENT_LIST_DIR}/SshdFixture.h)
target_include_directories(norvanta_sshd_fixture PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(norvanta_sshd_fixture PUBLIC norvanta_core)
target_compile_definitions(norvanta_sshd_fixture PRIVATE
    NORVANTA_SSHD_FIXTURE="${CMAKE_CURRENT_LIST_DIR}/../fixtures/sshd-fixture.sh")
